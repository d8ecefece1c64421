#pragma once

// Carrying an interrupted load on at another domain controller of its domain than the one it
// was started on (orvenda --resume --machine NAME | --domain NAME), when that one is gone.

#include <string>

#include "program/run/run_window.h"

namespace orvenda {

// Why the load journalled with `interrupted` as its target cannot go on at `elsewhere`, and what
// to do; empty when it can: `elsewhere` answers, is in a directory domain (not one computer's
// own account database) and in the same domain as `interrupted`.
std::string ResumeTargetRefusal(const TargetSettings& interrupted, const TargetSettings& elsewhere);

}  // namespace orvenda
