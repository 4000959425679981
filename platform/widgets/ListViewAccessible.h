// What a screen reader is told of a TListView: a table of the rows it holds
// and of its shown columns only, in the order they are shown; a hidden
// column (a sub-value kept for the program, or a column a kind of row has
// no use for) is not read out. Each cell reads as the text it shows, a
// column by its caption (or its spoken name when it has none); rows can be
// selected through the reader.
//
// Contract: cells are made when first asked for and dropped whenever the
// rows or columns change (the view reports each change). Failure: none;
// cells out of range are null. User-interface thread only; the factory is
// installed once.
#pragma once

namespace gleaner {

void InstallListViewAccessibility();

}  // namespace gleaner
