#pragma once

#include "kit/foundation/Object.h"
#include "ui/vltTableSection.h"

#include <memory>

class vltSendTarget;

/// A send target's section of the settings screen: a status line while signed in, and a Sign In or
/// Sign Out button. The rows are made once and refilled from the target's state on every request.
class vltSendTargetSection : public kit::Object {
public:
    static constexpr double buttonMinimumWidth = 100;

    /// The section of the target, made on first request and kept for the life of the process.
    static const std::shared_ptr<vltSendTargetSection>&
    sectionForTarget(const std::shared_ptr<vltSendTarget>& target);

    explicit vltSendTargetSection(std::shared_ptr<vltSendTarget> target);

    std::string className() const override { return "vltSendTargetSection"; }
    const kit::SelectorTable& selectors() const override;

    /// The section, refilled to show the target as it stands now.
    const vltTableSectionPtr& tableSection();
    const vltTableItemPtr& statusRow() const { return m_statusRow; }
    const vltTableItemPtr& buttonRow() const { return m_buttonRow; }

    /// The button's actions.
    void login(const std::shared_ptr<kit::Object>& row);
    void logout(const std::shared_ptr<kit::Object>& row);

private:
    std::shared_ptr<vltSendTarget> m_target;
    vltTableSectionPtr m_section;
    vltTableItemPtr m_statusRow;
    vltTableItemPtr m_buttonRow;
};
