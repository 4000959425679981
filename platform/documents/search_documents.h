// The document reader a search run is handed: this layer's extractors with
// their default caps, behind core's DocumentReader.
#pragma once

#include <memory>

#include "core/search/document_reader.h"

namespace gleaner {

std::shared_ptr<const DocumentReader> SearchDocumentReader();

}  // namespace gleaner
