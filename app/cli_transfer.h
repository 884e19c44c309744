// The command-line transfers: `memtrel receive` and `memtrel send` run the
// same receive and send dialogs as the window, headless, on the real serial
// driver.
#ifndef MEMTREL_APP_CLI_TRANSFER_H_
#define MEMTREL_APP_CLI_TRANSFER_H_

#include <string>
#include <vector>

namespace memtrel {

// memtrel receive --port DEVICE [--model ft11|ft41] [--wait-seconds N]
// [--force]
//     FILE.rdf
// args are the arguments after "receive". Returns the exit status.
int RunReceiveCommand(const std::vector<std::string>& args);

// memtrel send --port DEVICE [--model ft11|ft41] [--template T.rdf] FILE.rdf
int RunSendCommand(const std::vector<std::string>& args);

}  // namespace memtrel

#endif  // MEMTREL_APP_CLI_TRANSFER_H_
