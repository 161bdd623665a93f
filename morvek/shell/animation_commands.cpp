/*
 * Forwards to the window's Animator, which starting an animation creates on demand, while a window
 * restore only looks for an existing one.
 */
#include "morvek/shell/animation_commands.h"

#include "morvek/shell/animator.h"

namespace morvek {

bool AnimationsAvailable() { return true; }

void Quest(TMorvek& w) { Animator::Of(w).Quest(); }

void StartFall(TMorvek& w, int direction) {
  if (direction < 1 || direction > 10) return;
  Animator::Of(w).Fall(direction);
}

void AnimationWindowRestored(TMorvek& w) {
  if (Animator* a = Animator::Find(w)) a->WindowRestored();
}

}  // namespace morvek
