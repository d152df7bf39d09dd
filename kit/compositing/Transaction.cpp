#include "kit/compositing/Transaction.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"

#include <cstdint>
#include <vector>

namespace kit {

namespace {

struct Settings {
    double animationDuration = Transaction::defaultAnimationDuration;
    TimingFunction timingFunction = TimingFunction::easeInEaseOut();
    bool disableActions = false;
};

/// The open transactions, innermost last; the implicit one, when open, is the first.
struct TransactionStack {
    std::vector<Settings> open;
    bool implicitOpen = false;
    std::uint64_t implicitGeneration = 0;
};

TransactionStack& stack() {
    static TransactionStack transactions;
    return transactions;
}

const Settings& currentSettings() {
    static const Settings defaults;
    const auto& open = stack().open;
    return open.empty() ? defaults : open.back();
}

void closeImplicit(std::uint64_t generation) {
    TransactionStack& transactions = stack();
    if (!transactions.implicitOpen || transactions.implicitGeneration != generation)
        return;
    transactions.implicitOpen = false;
    transactions.open.erase(transactions.open.begin());
}

/// The settings to change: the innermost transaction's, opening the implicit one when none is open.
Settings& writableSettings() {
    TransactionStack& transactions = stack();
    if (transactions.open.empty()) {
        transactions.open.emplace_back();
        transactions.implicitOpen = true;
        std::uint64_t generation = ++transactions.implicitGeneration;
        RunLoop::main().post([generation] { closeImplicit(generation); });
    }
    return transactions.open.back();
}

} // namespace

void Transaction::begin() {
    stack().open.push_back(currentSettings());
}

void Transaction::commit() {
    TransactionStack& transactions = stack();
    std::size_t explicitCount = transactions.open.size() - (transactions.implicitOpen ? 1 : 0);
    if (explicitCount == 0) {
        log("Transaction::commit() without a matching begin()");
        return;
    }
    transactions.open.pop_back();
}

double Transaction::animationDuration() {
    return currentSettings().animationDuration;
}

void Transaction::setAnimationDuration(double seconds) {
    writableSettings().animationDuration = seconds;
}

TimingFunction Transaction::animationTimingFunction() {
    return currentSettings().timingFunction;
}

void Transaction::setAnimationTimingFunction(const TimingFunction& function) {
    writableSettings().timingFunction = function;
}

bool Transaction::disableActions() {
    return currentSettings().disableActions;
}

void Transaction::setDisableActions(bool disable) {
    writableSettings().disableActions = disable;
}

} // namespace kit
