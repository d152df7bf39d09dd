#pragma once

#include <memory>
#include <string>

class vltFilter;
class vltInspectorHeader;
class vltInspectorView;

/// One filter's part of the adjust column: a header that is always shown and, below it while
/// expanded, a view of the rows that edit the filter's values. A filter's inspector is made once and
/// shared by every item: its rows edit the current item.
class vltInspector : public std::enable_shared_from_this<vltInspector> {
public:
    /// The filter's inspector, made on first request: named and placed after the filter, with a row
    /// for every value of the filter's prototype preset in the values' order.
    static std::shared_ptr<vltInspector> inspectorForFilter(vltFilter& filter);

    /// The header, made on first request.
    const std::shared_ptr<vltInspectorHeader>& header();
    void setHeader(std::shared_ptr<vltInspectorHeader> header);
    const std::shared_ptr<vltInspectorView>& view() const { return m_view; }
    /// Places the view at x 1, 239 wide, keeping its y and height.
    void setView(std::shared_ptr<vltInspectorView> view);

    const std::string& name() const { return m_name; }
    /// Also shows the name in the header and updates its undo control.
    void setName(const std::string& name);
    /// The column shows inspectors in ascending position.
    float position() const { return m_position; }
    void setPosition(float position) { m_position = position; }
    /// 0 collapsed, anything else expanded.
    float isExpanded() const { return m_isExpanded; }
    /// Opens or closes the rows; an opened inspector is scrolled into view once the column is laid
    /// out again.
    void setIsExpanded(float isExpanded);
    /// -1, 0 or 1 by position.
    int compare(const vltInspector& other) const;

private:
    std::shared_ptr<vltInspectorHeader> m_header;
    std::shared_ptr<vltInspectorView> m_view;
    std::string m_name;
    float m_position = 0;
    float m_isExpanded = 0;
};
