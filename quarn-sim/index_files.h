#pragma once
// The server's index files beside the bases: user.qrx, message.qrx, file.qrx (record id
// to page), message.qr2 (subject to message) and user.qra (handles in order). They are
// derived from the bases: the server writes them anew when it starts and when it ends,
// and nothing is lost when they are deleted (a restore does that).
#include <string>

#include "quarn-sim/bbs_data.h"

namespace quarn {

bool WriteIndexFiles(const BbsData& data, std::string* error);

}  // namespace quarn
