// The font and colour dialogs of the Preferences: choose a font (installed
// families, sizes 8 to 12 points only) or a solid colour.
//
// Contract: each call shows its dialog modally on the current choice and
// returns the new one, or nothing after Cancel. The font dialog lists the
// installed families (sorted, bitmap and scalable alike, as the system
// offers them); a current family that is not installed stays the answer
// unless another is picked. A chooser set with SetFontChooser or
// SetColorChooser receives every request instead (tests pick the answer).
// Failure: none. User-interface thread only.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace gleaner {

struct FontChoice {
  QString family;
  int points = 11;
  friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

inline constexpr int kFontDialogMinPoints = 8;
inline constexpr int kFontDialogMaxPoints = 12;

using FontChooser = std::function<std::optional<FontChoice>(QWidget*, const FontChoice&)>;
using ColorChooser = std::function<std::optional<QColor>(QWidget*, const QColor&)>;

std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& current);
std::optional<QColor> ChooseColor(QWidget* owner, const QColor& current);

FontChooser SetFontChooser(FontChooser chooser);
ColorChooser SetColorChooser(ColorChooser chooser);

// The font dialog itself, for a test to look at.
QDialog* MakeFontDialog(QWidget* owner, const FontChoice& current);
// The answer of a font dialog made by MakeFontDialog that was accepted.
FontChoice FontDialogChoice(const QDialog* dialog);

}  // namespace gleaner
