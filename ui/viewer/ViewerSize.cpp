/*
 * Loads and stores the viewer's size under the settings key, returning quietly when the key cannot
 * be opened.
 */
#include "ui/viewer/ViewerSize.h"

#include "core/settings/window_state.h"
#include "platform/registry/Registry.h"

namespace gleaner {

std::optional<QSize> StoredViewerSize() {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(kSettingsKey)) return std::nullopt;
  const WindowState state = ReadWindowState(&registry.Key());
  // The width alone tells whether a size was stored.
  if (state.viewerWidth <= 0) return std::nullopt;
  return QSize(state.viewerWidth, state.viewerHeight);
}

void SaveViewerSize(QSize size) {
  TRegistry registry;
  if (!registry.OpenKey(kSettingsKey, true)) return;
  // The reference is not const because each value is moved into Write.
  for (auto& [name, value] : ViewerSizeValues(size.width(), size.height())) {
    registry.Write(name, std::move(value));
  }
  (void)registry.CloseKey();
}

}  // namespace gleaner
