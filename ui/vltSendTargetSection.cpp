/*
 * Builds and refreshes a send target's settings section, one section per target for the life of
 * the process, cached by the target's address. The rows are made once. Each tableSection call
 * empties the section and refills it from whether the target reports a status text, pointing the
 * button at login or logout. The selector table maps those names to the methods, which pass the
 * tap on to the target.
 */
#include "ui/vltSendTargetSection.h"

#include "sharing/vltSendTarget.h"
#include "ui/vlSquareButton.h"

#include <map>

const std::shared_ptr<vltSendTargetSection>&
vltSendTargetSection::sectionForTarget(const std::shared_ptr<vltSendTarget>& target) {
    // Each cached section holds its target, so the address used as the key stays in use and cannot
    // be reused by another target.
    static std::map<const vltSendTarget*, std::shared_ptr<vltSendTargetSection>> sections;
    auto& section = sections[target.get()];
    if (!section)
        section = std::make_shared<vltSendTargetSection>(target);
    return section;
}

vltSendTargetSection::vltSendTargetSection(std::shared_ptr<vltSendTarget> target)
    : m_target(std::move(target)), m_section(vltTableSection::section()), m_statusRow(vltTableItem::item()),
      m_buttonRow(vltTableItem::item()) {
    m_section->setName(m_target->name());
    m_statusRow->setType(vltTableItem::textRow);
    m_buttonRow->setType(vltTableItem::buttonRow);
    m_buttonRow->button()->setMinimumWidth(buttonMinimumWidth);
}

const kit::SelectorTable& vltSendTargetSection::selectors() const {
    static const auto table = kit::SelectorTable::of<vltSendTargetSection>(
        {{"login:", &vltSendTargetSection::login}, {"logout:", &vltSendTargetSection::logout}});
    return table;
}

const vltTableSectionPtr& vltSendTargetSection::tableSection() {
    // Not in the constructor: this section has no shared owner yet there.
    m_buttonRow->setTarget(weak_from_this());
    m_section->removeAllItems();
    // A status text means signed in, which shows the status row plus a logout button; no status
    // text shows only a login button.
    if (auto status = m_target->settingsStatusText()) {
        m_statusRow->setText(*status);
        m_section->addItem(m_statusRow);
        m_buttonRow->setSelector("logout:");
    } else {
        m_buttonRow->setSelector("login:");
    }
    m_buttonRow->setButtonName(m_target->settingsButtonTitle());
    m_section->addItem(m_buttonRow);
    return m_section;
}

void vltSendTargetSection::login(const std::shared_ptr<kit::Object>&) {
    m_target->login();
}

void vltSendTargetSection::logout(const std::shared_ptr<kit::Object>&) {
    m_target->logout();
}
