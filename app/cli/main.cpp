/*
 * Entry point of the velarin command line. The flow runs: a log sink that lets through only error
 * lines, then --home, then the version and help questions, then the command lookup, then the
 * library opened as the command needs, and finally the command run with the remaining words.
 * --home must be applied before the library is opened, because it moves where the library is
 * found. Errors end with usageStatus for a wrong command line or libraryBusyStatus when the
 * library cannot be locked.
 */
#include "app/cli/Commands.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "library/vltLibrary.h"

#include <cstdio>
#include <optional>

namespace {

void printUsage(FILE* out) {
    std::fputs("Usage: velarin [--home DIR] COMMAND [ARGUMENTS]\n"
               "       velarin help COMMAND | velarin COMMAND --help | velarin --version\n\n"
               "Works on the photo library of Velarin touch, in $VELARIN_HOME, else DIR, else\n"
               "~/.local/share/velarin-touch.\n\n"
               "Commands:\n",
               out);
    // The command list is printed between the two fixed paragraphs.
    printCommandList(out);
    std::fputs("\nCommands that change the library wait a few seconds for another program that is\n"
               "changing it (Velarin touch, another velarin) and then give up with status 75;\n"
               "commands that only read run alongside and never write. Usage errors end with\n"
               "status 64, input that is not what it should be with 65.\n",
               out);
}

/// Takes the library for a command: writers lock it (and mend it), readers promise not to write.
bool openLibrary(const Command& command) {
    // Read-only commands open without taking the lock, so they always succeed here.
    if (!command.writes) {
        vltLibrary::openForReading();
        return true;
    }
    // The writer is identified as "velarin " plus the command name, for example "velarin send".
    auto opened = vltLibrary::openForWriting(std::string("velarin ") + command.name);
    if (!opened)
        reportError(opened.error().message + "; try again when it has finished");
    return opened.ok();
}

bool isHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

/// "help", "help COMMAND", "--help" and "--version"; nothing when the words ask for none of them.
std::optional<int> answerQuestions(const std::vector<std::string>& words) {
    // Requires words to be non-empty, which main checks. --version counts only as the first word.
    if (words[0] == "--version") {
        std::printf("velarin %s\n", VELARIN_VERSION);
        return 0;
    }
    bool help = words[0] == "help" || isHelp(words[0]);
    if (help && words.size() == 1) {
        printUsage(stdout);
        return 0;
    }
    // ["help"] prints usage; ["help","send"], ["--help","send"] and ["send","--help"] all print
    // send's help. help with one word was handled above, so words[1] exists whenever help is true
    // here.
    if (help || (words.size() >= 2 && isHelp(words[1]))) {
        const std::string& name = help ? words[1] : words[0];
        const Command* command = findCommand(name);
        if (!command) {
            reportError("unknown command '" + name + "'; see velarin --help");
            return usageStatus;
        }
        printCommandHelp(*command);
        return 0;
    }
    return std::nullopt;
}

} // namespace

void reportError(const std::string& message) {
    std::fprintf(stderr, "velarin: %s\n", message.c_str());
}

int main(int argc, char** argv) {
    // The library's progress lines are for the application's log; a command shows only its errors.
    kit::setLogSink([](const std::string& line) {
        // Only lines that begin with "ERROR: " reach stderr; all others are dropped.
        if (line.rfind("ERROR: ", 0) == 0)
            std::fprintf(stderr, "%s\n", line.c_str());
    });
    std::vector<std::string> words(argv + 1, argv + argc);
    // --home is recognised only as the first word and removes two words, so it must come before
    // the command.
    if (words.size() >= 2 && words[0] == "--home") {
        kit::setHomeDirectoryOverride(words[1]);
        words.erase(words.begin(), words.begin() + 2);
    }
    if (words.empty()) {
        printUsage(stderr);
        return usageStatus;
    }
    if (auto answered = answerQuestions(words))
        return *answered;
    const Command* command = findCommand(words[0]);
    if (!command) {
        // A word starting with '-' is reported as an unknown option rather than an unknown
        // command.
        bool option = words[0].rfind("-", 0) == 0;
        reportError(std::string(option ? "unknown option '" : "unknown command '") + words[0] +
                    "'; see velarin --help");
        return usageStatus;
    }
    // A write lock that cannot be taken ends with libraryBusyStatus; openLibrary has already
    // printed why.
    if (!openLibrary(*command))
        return libraryBusyStatus;
    return command->run(std::vector<std::string>(words.begin() + 1, words.end()));
}
