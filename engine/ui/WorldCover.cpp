#include "engine/ui/WorldCover.h"

namespace forge {

FORGE_COMPONENT(WorldCover);

}  // namespace forge
