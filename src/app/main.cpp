/*
 * Runs the app unless parsing the command line already yields an exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) {
    vantrel::AppOptions options;
    if (auto code = vantrel::parseCommandLine(argc, argv, options)) return *code;
    return vantrel::runApp(options);
}
