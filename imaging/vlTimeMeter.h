#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

/// A hierarchical stopwatch for finding where rendering time goes. Meters are named by dotted paths
/// ("render.lookup" is the meter lookup inside the meter render); when a top-level meter ends, its tree
/// is logged with each sub-meter's share of the top-level time and the time no sub-meter covers. Time
/// comes from kit::currentClock().
class vlTimeMeter {
public:
    using Children = std::map<std::string, std::shared_ptr<vlTimeMeter>>;

    // Operations on the process-wide root; safe from any thread.
    static void startMeter(const std::string& name);
    static void endMeter(const std::string& name);
    static void meter(const std::string& name);
    static void smartMeter(const std::string& name);
    /// Forgets every meter.
    static void clear();

    /// A root: no name, no start date, level 0.
    vlTimeMeter();
    /// A meter started now.
    vlTimeMeter(std::string name, int level, vlTimeMeter* parent);
    // Children point back at their parent, so a meter stays where it was made.
    vlTimeMeter(const vlTimeMeter&) = delete;
    vlTimeMeter& operator=(const vlTimeMeter&) = delete;

    /// Starts the named meter below this one (a dotted name below the child named by its first part);
    /// it becomes the active child, replacing a child of the same name.
    void addChild(const std::string& name);
    /// Ends the named meter; the root logs the ended child and forgets it. A name never started ends
    /// nothing.
    void endChild(const std::string& name);
    /// Ends the named meter when it exists, else starts it.
    void toggleChild(const std::string& name);
    /// Passes the name down to the running meter unless that meter has this name, then toggles: one name
    /// given twice starts a meter nested in the running one and then ends it.
    void smartChild(const std::string& name);

    /// The top-level ancestor (the meter right below the root); nullptr for the root.
    const vlTimeMeter* levelOne() const;
    /// Start order: -1 when this one started first or the other has no date, 1 when it started later or
    /// has no date itself, 0 for the same moment.
    int compare(const vlTimeMeter& other) const;
    /// Logs this meter and, in start order, its children, with their shares of the top-level time.
    void print() const;
    /// Stops the meter: its time becomes the seconds since its start.
    void end();

    const std::optional<double>& date() const { return m_date; }
    double time() const { return m_time; }
    const std::string& name() const { return m_name; }
    int level() const { return m_level; }
    const vlTimeMeter* parent() const { return m_parent; }
    const Children& children() const { return m_children; }
    std::shared_ptr<vlTimeMeter> activeChild() const { return m_activeChild.lock(); }
    bool isRoot() const { return m_isRoot; }

private:
    struct DottedName {
        std::string first;
        std::string rest;
    };
    /// The name split at its first "."; nothing for a plain name.
    static std::optional<DottedName> splitAtFirstDot(const std::string& name);
    vlTimeMeter* childNamed(const std::string& name) const;

    std::optional<double> m_date;
    double m_time = 0;
    std::string m_name;
    int m_level = 0;
    vlTimeMeter* m_parent = nullptr;
    Children m_children;
    std::weak_ptr<vlTimeMeter> m_activeChild;
    bool m_isRoot = true;
};
