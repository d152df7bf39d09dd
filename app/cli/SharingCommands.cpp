/*
 * Runs the login, logout and send commands against a web service: a name is turned into its send
 * target, a TerminalScreens is installed as the targets' delegate, and an action is started on the
 * target. Each command then spins the main run loop through TerminalScreens::runUntil until a
 * condition read from the target or the screens holds. Sign-in first tries what is stored; a
 * target that then shows a sign-in page is finished in the browser and confirmed with Enter, while
 * Tumblr always asks for an e-mail address and password. Screens must be installed before the
 * action starts, because only they record the pages, alerts and per-photo outcomes that the wait
 * conditions read.
 */
#include "app/cli/Commands.h"
#include "app/cli/TerminalScreens.h"
#include "library/vltItem.h"
#include "net/vlDownloadManager.h"
#include "net/vlUploadManager.h"
#include "sharing/vltFacebook.h"
#include "sharing/vltFlickr.h"
#include "sharing/vltTumblr.h"
#include "sharing/vltiPhoneTarget.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <spawn.h>
#include <termios.h>
#include <unistd.h>

// Handed to posix_spawnp, so that xdg-open inherits this process's environment, DISPLAY included.
extern char** environ;

namespace {

/// The web service, or with savedPhotos also the saved-photos folder, of that name; reports the error
/// and answers nothing for another name.
std::shared_ptr<vltSendTarget> targetNamed(const std::string& name, bool savedPhotos) {
    if (name == "flickr")
        return vltFlickr::flickr();
    if (name == "facebook")
        return vltFacebook::facebook();
    if (name == "tumblr")
        return vltTumblr::tumblr();
    // Only send passes savedPhotos as true, so "saved" given to login or logout falls through to
    // the error below.
    if (name == "saved" && savedPhotos)
        return vltiPhoneTarget::iPhone();
    // For example, name "x" with savedPhotos false reports "no service named 'x'; use flickr,
    // facebook, tumblr" and answers nullptr.
    reportError("no service named '" + name + "'; use flickr, facebook, tumblr" +
                (savedPhotos ? " or saved" : ""));
    return nullptr;
}

bool queuesAreEmpty() {
    // True when neither manager holds a transfer; login and logout wait on it so that their
    // follow-up requests finish before the process exits.
    return vlDownloadManager::manager().transfers().empty() && vlUploadManager::manager().transfers().empty();
}

/// Signs in with what is stored; answers when the target is signed in or asks the user for more.
void tryStoredSignIn(vltSendTarget& target, const TerminalScreens& screens) {
    target.login();
    // Stops at whichever comes first: signed in, a sign-in page shown, the form requested, or any
    // alert. Every caller has just installed its screens, so any alert here belongs to this
    // attempt. Callers then read loggedIn to choose the next step.
    TerminalScreens::runUntil([&] {
        return target.loggedIn() || screens.signInPage() || screens.signInFormRequested() ||
               !screens.alerts().empty();
    });
}

/// A line of standard input, after the prompt on a terminal; a hidden line is typed without echo.
std::string readLine(const char* prompt, bool hidden) {
    // The prompt goes to stderr and only on a terminal, so piped input is read without prompts and
    // stdout keeps only results.
    bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    bool echoOff = false;
    if (terminal) {
        std::fputs(prompt, stderr);
        // Echo is turned off only when the current attributes could be read; echoOff records
        // whether it really changed, so only then is it restored.
        if (hidden && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also discards input that was typed but not yet read.
            echoOff = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    std::string line;
    std::getline(std::cin, line);
    // Restores echo and prints the newline that the hidden Enter did not echo.
    if (echoOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    // Drops the carriage return of a CRLF line, so "secret\r" becomes "secret".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

/// Opens the page in the desktop's browser, when there is a desktop.
void openInBrowser(const std::string& URL) {
    // Without an X11 or Wayland display nothing is started; the caller has already printed the
    // address.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return;
    pid_t child = 0;
    const char* arguments[] = {"xdg-open", URL.c_str(), nullptr};
    // posix_spawnp searches PATH for xdg-open; a failure to start it is only reported, and sign-in
    // goes on.
    if (::posix_spawnp(&child, "xdg-open", nullptr, nullptr, const_cast<char* const*>(arguments), environ) !=
        0)
        std::fprintf(stderr, "velarin: could not start xdg-open; open the address yourself\n");
}

// Requires screens.signInPage() to hold a value, which runLogin checks. The user approves in the
// browser and presses Enter, then completeLogin runs and the loop waits for sign-in or a new
// alert.
int signInThroughPage(vltSendTarget& target, TerminalScreens& screens) {
    std::printf("Open this address, approve Velarin touch, then press Enter here:\n%s\n",
                screens.signInPage()->c_str());
    std::fflush(stdout);
    openInBrowser(*screens.signInPage());
    readLine("", false);
    // The alert count before completeLogin is the baseline, so alerts from earlier steps do not
    // end the wait at once.
    std::size_t alerts = screens.alerts().size();
    target.completeLogin();
    TerminalScreens::runUntil([&] { return target.loggedIn() || screens.alerts().size() > alerts; });
    return target.loggedIn() ? 0 : 1;
}

// Tumblr's sign-in: the wait stops on success, on any alert, or when the target asks for the form
// again.
int signInWithForm(vltTumblr& tumblr, TerminalScreens& screens) {
    std::string email = readLine("E-mail address: ", false);
    std::string password = readLine("Password: ", true);
    tumblr.signIn(email, password);
    TerminalScreens::runUntil(
        [&] { return tumblr.loggedIn() || screens.signInFormRequested() || !screens.alerts().empty(); });
    if (tumblr.loggedIn())
        return 0;
    // An alert has already been printed by TerminalScreens::alert, so the generic message is added
    // only when a refusal came silently.
    if (screens.alerts().empty())
        reportError("Tumblr refused the e-mail address or password");
    return 1;
}

void printSignedIn(const vltSendTarget& target) {
    auto user = target.username();
    // The temporary " as " string lives until the end of the full expression, so its c_str stays
    // valid through printf. With no username, the line ends at the target's name.
    std::printf("Signed in to %s%s\n", target.name().c_str(), user ? (" as " + *user).c_str() : "");
}

/// Runs a command whose one argument names a web service, with the terminal as the targets' screens.
int runForService(const std::vector<std::string>& arguments, const char* command,
                  const std::function<int(vltSendTarget&, TerminalScreens&)>& run) {
    // Exactly one argument, the service name; login and logout take no more.
    if (arguments.size() != 1)
        return usageError(command);
    auto target = targetNamed(arguments[0], false);
    // targetNamed has already reported the bad name.
    if (!target)
        return usageStatus;
    // The screens live until run returns; their destructor then clears the transfer observers and
    // ends any progress line.
    auto screens = TerminalScreens::install();
    return run(*target, *screens);
}

} // namespace

int runLogin(const std::vector<std::string>& arguments) {
    return runForService(arguments, "login", [](vltSendTarget& target, TerminalScreens& screens) {
        int status = 0;
        // Tumblr is recognised by its singleton's address and always signs in through the form,
        // never from stored credentials.
        if (&target == vltTumblr::tumblr().get()) {
            status = signInWithForm(*vltTumblr::tumblr(), screens);
        } else {
            tryStoredSignIn(target, screens);
            // When stored sign-in failed without showing a page (an alert, or a form request),
            // login fails with status 1.
            if (!target.loggedIn())
                status = screens.signInPage() ? signInThroughPage(target, screens) : 1;
        }
        // The account's name and permissions arrive in requests of their own.
        TerminalScreens::runUntil(queuesAreEmpty);
        // The signed-in line is printed only after the queues have drained, so that the account's
        // name has arrived.
        if (status == 0)
            printSignedIn(target);
        return status;
    });
}

int runLogout(const std::vector<std::string>& arguments) {
    return runForService(arguments, "logout", [](vltSendTarget& target, TerminalScreens& screens) {
        // Waits for the sign-out requests to leave the queues, then reports, always with status 0.
        target.logout();
        TerminalScreens::runUntil(queuesAreEmpty);
        std::printf("Signed out of %s\n", target.name().c_str());
        return 0;
    });
}

int runSend(const std::vector<std::string>& arguments) {
    // Needs the service and at least one item ID.
    if (arguments.size() < 2)
        return usageError("send");
    auto target = targetNamed(arguments[0], true);
    if (!target)
        return usageStatus;
    std::vector<vltItemPtr> items;
    // Every ID is resolved before anything is sent; the first one that names no item ends the
    // command with 1, and nothing is sent.
    for (auto ID = arguments.begin() + 1; ID != arguments.end(); ++ID) {
        auto item = itemNamed(*ID);
        if (!item)
            return 1;
        items.push_back(item);
    }
    auto screens = TerminalScreens::install();
    // Stored credentials are tried only when the target is not already signed in.
    if (!target->loggedIn())
        tryStoredSignIn(*target, *screens);
    if (!target->loggedIn()) {
        // One error per item, so each unsent photo is named.
        for (const auto& item : items)
            reportError(item->ID() + " was not sent to " + target->name() +
                        ": not signed in; sign in with velarin login " + arguments[0]);
        return 1;
    }
    // All items are queued first; each later reports exactly one outcome through itemWasSent or
    // itemWasNotSent.
    for (const auto& item : items)
        target->sendCurrentItem(item);
    // For example, three items wait until three outcomes have arrived, whether each was sent or
    // failed.
    TerminalScreens::runUntil([&] { return screens->outcomeCount() == items.size(); });
    // Any single failure makes the whole command exit with 1.
    return screens->failureCount() ? 1 : 0;
}
