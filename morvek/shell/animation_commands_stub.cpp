// Placeholders for the animations until they are built.
#include "morvek/shell/animation_commands.h"

namespace morvek {

bool AnimationsAvailable() { return false; }

void Quest(TMorvek&) {}
void StartFall(TMorvek&, int) {}

}  // namespace morvek
