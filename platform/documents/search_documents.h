// The document reader a search run is handed: this layer's extractors with
// their default caps, behind core's DocumentReader, reading at once as many
// documents as the memory there is when the run starts holds
// (reading_gate.h); the other searching threads wait for their turn.
#pragma once

#include <memory>

#include "core/search/document_reader.h"

namespace gleaner {

std::shared_ptr<const DocumentReader> SearchDocumentReader();

}  // namespace gleaner
