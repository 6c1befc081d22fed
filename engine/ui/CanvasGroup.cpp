#include "engine/ui/CanvasGroup.h"

namespace forge {

FORGE_COMPONENT(CanvasGroup);

}  // namespace forge
