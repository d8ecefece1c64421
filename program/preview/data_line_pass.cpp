/*
 * Reads a checked data file from start to end and passes its data lines, valid or not, to the
 * caller's handler. Directive lines are not passed on: they change a state that goes along with
 * the lines after them. Window events and a request to stop are handled between reads, and a stop
 * leaves by exception, so FinishProgress runs only after a full pass.
 */
#include "program/preview/data_line_pass.h"

#include "program/datafiles/checked_content.h"
#include "program/datafiles/data_file.h"
#include "program/datafiles/file_layout.h"
#include "program/datafiles/line_reader.h"
#include "program/run/run_error.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

constexpr int32_t kEventsEveryLines = 20;

}  // namespace

void ForEachDataLine(FileKind kind, const std::string& fileName, const std::string& cancelled,
                     const DataLineHandler& onLine) {
    RunWindow& window = MainWindow();
    const FileLayout layout = GetFileLayout(kind);
    // Exactly the bytes that pre-processing checked, as the load reads them.
    DataFile file(fileName, CheckedContentOf(kind, fileName));
    window.InitProgress(kind);
    int32_t lineNumber = 0;
    DirectiveState directives;
    FieldSet fields;
    for (int32_t read = 0; !file.AtEnd(); ++read) {
        // Counts reads from 0, so events are also handled before the first line.
        if (read % kEventsEveryLines == 0) window.ProcessPendingEvents();
        if (gbCancel || window.StopRequested()) throw RunError(cancelled);
        switch (ReadDataLine(file, layout, fields, lineNumber)) {
            case ReadResult::EndOfFile:
                // Leaves only the switch; the loop ends when its own condition sees the end of the
                // file.
                break;
            case ReadResult::Directive:
                ApplyDirective(kind, fields.Value(1), directives);
                break;
            case ReadResult::InvalidData:
                onLine(lineNumber, false, fields, directives);
                break;
            case ReadResult::ValidData:
                onLine(lineNumber, true, fields, directives);
                break;
        }
        window.UpdateProgress(lineNumber);
    }
    window.FinishProgress(kind);
}

}  // namespace orvenda
