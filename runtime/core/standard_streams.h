// Standard input, output and error as the run-time relies on them: three
// descriptors that are open, and writes whose failure is ignored.
#pragma once

namespace rt {

// Called first at start-up. A closed standard descriptor gets /dev/null, so
// that no device opened later takes its number (console text would go to
// the printer, keys would be read from the mouse). A standard output whose
// reader has gone makes writes fail instead of ending the process: SIGPIPE
// is caught and dropped (a handler, not SIG_IGN, so programs started later
// get the default back).
void secure_standard_streams();

}  // namespace rt
