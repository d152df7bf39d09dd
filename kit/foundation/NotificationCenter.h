#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

class Object;

struct Notification {
    std::string name;
    std::shared_ptr<Object> object;
    std::map<std::string, std::any> userInfo;

    /// The user-info value under key, or nullptr when it is missing or holds another type.
    template <typename T> const T* userInfoValue(const std::string& key) const {
        auto found = userInfo.find(key);
        return found == userInfo.end() ? nullptr : std::any_cast<T>(&found->second);
    }
};

using NotificationHandler = std::function<void(const Notification&)>;

/// Identifies one observer; 0 is never handed out.
using ObserverToken = std::uint64_t;

/// Delivers notifications synchronously, on the thread that posts them.
class NotificationCenter {
public:
    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    /// The centre every subsystem posts to; it lives for the whole process.
    static NotificationCenter& defaultCenter();

    /// Calls handler for every notification with this name, or for all of them when name is empty.
    ObserverToken addObserver(const std::string& name, NotificationHandler handler);

    /// Stops calls at once, also for the rest of a delivery in progress. Unknown tokens are ignored.
    void removeObserver(ObserverToken token);

    /// Calls the matching observers in the order they were added. Observers added while a delivery is
    /// in progress first hear the next notification.
    void post(const Notification& notification);
    void post(std::string name, std::shared_ptr<Object> object = nullptr,
              std::map<std::string, std::any> userInfo = {});

private:
    struct Observer;

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    ObserverToken m_nextToken = 1;
};

/// An observer that is removed when this object goes away.
class ScopedObserver {
public:
    ScopedObserver() = default;
    ScopedObserver(const std::string& name, NotificationHandler handler,
                   NotificationCenter& center = NotificationCenter::defaultCenter());
    ScopedObserver(ScopedObserver&& other) noexcept;
    ScopedObserver& operator=(ScopedObserver&& other) noexcept;
    ~ScopedObserver();

    /// Removes the observer now.
    void reset();

private:
    NotificationCenter* m_center = nullptr;
    ObserverToken m_token = 0;
};

} // namespace kit
