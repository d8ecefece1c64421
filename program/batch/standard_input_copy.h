#pragma once

// A data file named '-' is read from standard input. A run reads each data file twice (checked,
// then loaded), and --resume reads an interrupted load's files again, so standard input is
// first copied whole to a file of the operator's own (mode 0600) in the state folder.

#include <string>

#include "program/load/run_journal.h"

namespace orvenda::batch {

class StandardInputCopy {
  public:
    // Copies standard input to a new file in the state folder, made when missing; raises a
    // RunError naming the copy when that fails (nothing of it is left then).
    StandardInputCopy();
    // Removes the copy, unless the journal of an unfinished load names it: that load's
    // --resume reads it again, so it is kept, and the operator told where.
    ~StandardInputCopy();
    StandardInputCopy(const StandardInputCopy&) = delete;
    StandardInputCopy& operator=(const StandardInputCopy&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Removes the copies of standard input that a load kept for --resume, once the journal in the
// state folder says the load went through to its end.
void RemoveCopiesOfAFinishedLoad();

// Why the load of `journal` cannot be resumed: the copy of standard input it read is gone, and
// standard input cannot be read again. Empty when no copy of it is missing.
std::string MissingCopyRefusal(const RunJournal& journal);

}  // namespace orvenda::batch
