#pragma once
// The start-up check of the BBS data directory.
#include "morvek/host/host.h"

namespace morvek {

// Opens SYSTEM QRDDir + "\system.qrd" for reading (deny none) and closes it at once. When
// it cannot be opened, shows the information box "Please remember to fill in the Quarn
// data directory correctly." with the full path as its caption. Called by the main
// window's set-up and each time the BBS dialog closes; start-up goes on either way.
void CheckDataDirectory(Host& host);

}  // namespace morvek
