#pragma once

#include "kit/foundation/Object.h"
#include "kit/graphics/Picture.h"
#include "kit/interface/IndexPath.h"
#include "kit/interface/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>

class vltAlbum;
class vltTableDataSource;
class vltTableSection;
class vltTextField;
class vlSquareButton;

/// One row of a list screen: what it shows and what a tap on it does. Rows are made with item().
class vltTableItem : public kit::Object, public kit::TextFieldDelegate {
public:
    enum Type { plainRow = 0, textRow = 1, editableRow = 2, buttonRow = 3, dropRow = 4 };
    enum AccessoryType {
        noAccessory = 0,
        disclosureAccessory = 1,
        detailButtonAccessory = 2,
        addAccessory = 5
    };

    /// The default height of plain, editable and drop rows.
    static constexpr double defaultHeight = 44;

    static std::shared_ptr<vltTableItem> item();

    vltTableSection* section() const { return m_section; }
    void setSection(vltTableSection* section) { m_section = section; }
    vltTableDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(vltTableDataSource* dataSource) { m_dataSource = dataSource; }

    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& text() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }
    const std::string& buttonName() const { return m_buttonName; }
    void setButtonName(const std::string& name) { m_buttonName = name; }
    const kit::PicturePtr& icon() const { return m_icon; }
    void setIcon(kit::PicturePtr icon) { m_icon = std::move(icon); }
    /// Who receives the row's action; none means the data source's controller.
    std::shared_ptr<kit::Object> target() const { return m_target.lock(); }
    void setTarget(const std::weak_ptr<kit::Object>& target) { m_target = target; }
    /// The action, a selector taking the row as its argument; empty for none.
    const std::string& selector() const { return m_selector; }
    void setSelector(const std::string& selector) { m_selector = selector; }
    std::shared_ptr<vltAlbum> album() const { return m_album.lock(); }
    void setAlbum(const std::weak_ptr<vltAlbum>& album) { m_album = album; }
    int accessoryType() const { return m_accessoryType; }
    void setAccessoryType(int type) { m_accessoryType = type; }
    int type() const { return m_type; }
    /// Also drops the button, so that the kind of button the new type shows is made next time.
    void setType(int type);

    /// 0 means the default of the row's type.
    void setHeight(double height) { m_height = height; }
    /// The height the row takes, from its type: text rows fit their wrapped text, button rows their button.
    double height();

    /// The row's button, made on first request; on every request titled buttonName and sized to fit.
    std::shared_ptr<vlSquareButton> button();
    /// The row's text field, made on first request.
    const std::shared_ptr<vltTextField>& textField();
    void setTextField(std::shared_ptr<vltTextField> field) { m_textField = std::move(field); }

    /// Where the row is in its data source; none while it is not in a section of one.
    std::optional<kit::IndexPath> indexPath() const;
    void reloadTable() const;

private:
    vltTableSection* m_section = nullptr;
    vltTableDataSource* m_dataSource = nullptr;
    std::string m_name;
    std::string m_text;
    std::string m_buttonName;
    kit::PicturePtr m_icon;
    std::weak_ptr<kit::Object> m_target;
    std::string m_selector;
    std::weak_ptr<vltAlbum> m_album;
    int m_accessoryType = noAccessory;
    int m_type = plainRow;
    double m_height = 0;
    std::shared_ptr<vlSquareButton> m_button;
    std::shared_ptr<vltTextField> m_textField;
};

using vltTableItemPtr = std::shared_ptr<vltTableItem>;
