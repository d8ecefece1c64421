#pragma once

namespace orvenda::batch {

// What a batch run says on standard error besides its questions and messages. Quiet: the
// outcome alone, no phases, progress, failed lines or summary; Normal: each failed line as
// it happens too; Verbose: each account created, updated or deleted as well.
enum class Verbosity { Quiet, Normal, Verbose };

}  // namespace orvenda::batch
