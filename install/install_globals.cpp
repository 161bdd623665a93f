/*
 * Defines the four shared directories, empty until the directories dialog fills them.
 */
#include "install/install_globals.h"

namespace install {

std::string hardir;
std::string qrddir;
std::string mordir;
std::string budir;

}  // namespace install
