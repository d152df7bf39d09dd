#include "kit/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace kit {

struct NotificationCenter::Observer {
    Observer(ObserverToken token, std::string name, NotificationHandler handler)
        : token(token), name(std::move(name)), handler(std::move(handler)) {}

    ObserverToken token;
    std::string name;
    NotificationHandler handler;
    std::atomic<bool> active = true;
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers that outlive main() may still remove themselves.
    static auto* center = new NotificationCenter;
    return *center;
}

ObserverToken NotificationCenter::addObserver(const std::string& name, NotificationHandler handler) {
    std::lock_guard lock(m_mutex);
    ObserverToken token = m_nextToken++;
    m_observers.push_back(std::make_shared<Observer>(token, name, std::move(handler)));
    return token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::shared_ptr<Observer> removed; // released after the lock, in case its handler owns observers
    std::lock_guard lock(m_mutex);
    auto found = std::find_if(m_observers.begin(), m_observers.end(),
                              [token](const auto& observer) { return observer->token == token; });
    if (found == m_observers.end())
        return;
    removed = std::move(*found);
    removed->active = false;
    m_observers.erase(found);
}

void NotificationCenter::post(const Notification& notification) {
    // Delivering from a copy lets handlers add and remove observers, themselves included: the copy
    // keeps a removed handler alive until its call returns, and the flag skips it afterwards.
    std::vector<std::shared_ptr<Observer>> recipients;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& observer : m_observers) {
            if (observer->name.empty() || observer->name == notification.name)
                recipients.push_back(observer);
        }
    }
    for (const auto& observer : recipients) {
        if (observer->active)
            observer->handler(notification);
    }
}

void NotificationCenter::post(std::string name, std::shared_ptr<Object> object,
                              std::map<std::string, std::any> userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

ScopedObserver::ScopedObserver(const std::string& name, NotificationHandler handler,
                               NotificationCenter& center)
    : m_center(&center), m_token(center.addObserver(name, std::move(handler))) {}

ScopedObserver::ScopedObserver(ScopedObserver&& other) noexcept
    : m_center(std::exchange(other.m_center, nullptr)), m_token(std::exchange(other.m_token, 0)) {}

ScopedObserver& ScopedObserver::operator=(ScopedObserver&& other) noexcept {
    if (this != &other) {
        reset();
        m_center = std::exchange(other.m_center, nullptr);
        m_token = std::exchange(other.m_token, 0);
    }
    return *this;
}

ScopedObserver::~ScopedObserver() {
    reset();
}

void ScopedObserver::reset() {
    if (m_center)
        m_center->removeObserver(m_token);
    m_center = nullptr;
    m_token = 0;
}

} // namespace kit
