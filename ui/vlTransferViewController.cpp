/*
 * Builds and drives the transfer panel. It has a download part with a spinner and an upload part
 * with a text and a progress bar, stacked in a clipping view on the bottom edge. On first use, the
 * shared controller registers two callbacks with vlTransferDisplay. Full status changes go through
 * update, which resizes the panel, fades the parts and tells observers. Byte counts alone go
 * through updateProgress. Observers are held weakly and are told from a copy of the list.
 */
#include "ui/vlTransferViewController.h"

#include "core/vlFunctions.h"

#include <cmath>

namespace {

constexpr double inset = 10;
constexpr double fieldHeight = 16;
const kit::Color fieldColor{1, 1, 1, 0.85};

std::shared_ptr<kit::Label> makeField(const kit::Rect& frame) {
    auto field = std::make_shared<kit::Label>(frame);
    field->setFont(kit::Font::boldSystem(13));
    field->setTextColor(fieldColor);
    field->setBackgroundColor({0, 0, 0, 0});
    return field;
}

} // namespace

vlTransferViewController& vlTransferViewController::controller() {
    // Never destroyed: a transfer may report while the process exits.
    static vlTransferViewController* const shared = [] {
        auto* made = new vlTransferViewController();
        // The lambdas capture the raw pointer, which stays valid because the shared controller is
        // never deleted.
        vlTransferDisplay::setObservers(
            [made](const vlTransferDisplay::Status& status) { made->update(status); },
            [made](const vlTransferDisplay::Status& status) { made->updateProgress(status); });
        return made;
    }();
    return *shared;
}

vlTransferViewController::vlTransferViewController() {
    // Views must exist before update, which reads their frames. Updating from the current status
    // opens the panel at once if transfers are already queued.
    buildViews();
    update();
}

void vlTransferViewController::buildViews() {
    // Starts at zero height on the bottom edge (y 320); update grows it upward from there.
    m_view = std::make_shared<kit::View>(kit::Rect{1, screenHeight, panelWidth, 0});
    // Opaque: the column's names would show through the texts.
    m_view->setBackgroundColor({0.08, 0.08, 0.08, 1});
    m_view->setClipsToBounds(true);

    // 219 with panelWidth 239 and inset 10.
    const double fieldWidth = panelWidth - 2 * inset;
    // Both parts start at the same y. update moves the upload part below the download part when
    // both show.
    m_downloadView = std::make_shared<kit::View>(kit::Rect{0, margin, panelWidth, partHeight});
    m_downloadIndicator = std::make_shared<kit::ActivityIndicator>(kit::ActivityIndicator::Style::white);
    m_downloadIndicator->setFrame(
        {inset, 0, kit::ActivityIndicator::diameter, kit::ActivityIndicator::diameter});
    // Shifted 28 right to leave room for the indicator to the left of the text.
    m_downloadField = makeField({inset + 28, 2, fieldWidth - 28, fieldHeight});
    m_downloadField->setText("Contacting the service...");
    m_downloadView->addSubview(m_downloadIndicator);
    m_downloadView->addSubview(m_downloadField);

    m_uploadView = std::make_shared<kit::View>(kit::Rect{0, margin, panelWidth, partHeight});
    m_uploadField = makeField({inset, 0, fieldWidth, fieldHeight});
    m_uploadProgress = std::make_shared<kit::ProgressBar>(
        kit::Rect{inset, fieldHeight + 4, fieldWidth, kit::ProgressBar::height});
    m_uploadView->addSubview(m_uploadField);
    m_uploadView->addSubview(m_uploadProgress);

    m_view->addSubview(m_downloadView);
    m_view->addSubview(m_uploadView);
}

void vlTransferViewController::update() {
    update(vlTransferDisplay::status());
}

void vlTransferViewController::update(const vlTransferDisplay::Status& status) {
    const bool downloading = status.requestCount > 0;
    const bool uploading = status.uploadCount > 0;
    // With both queues busy the height is 10 + 30 + 30 + 10 = 80, so the panel spans y 240 to 320.
    // With one busy it is 50. With none it collapses to 0.
    double height = 2 * margin;
    if (downloading)
        height += m_downloadView->frame().size.height;
    if (uploading)
        height += m_uploadView->frame().size.height;
    if (!downloading && !uploading)
        height = 0;

    // Frame and alphas change in one animation, so the panel grows while the parts fade. An idle
    // part is faded to 0, not removed.
    kit::View::animate(animationDuration, [&] {
        m_view->setFrame({1, screenHeight - height, panelWidth, height});
        kit::Rect uploadFrame = m_uploadView->frame();
        // The upload part sits just under the download part when both show; otherwise it takes the
        // top slot at margin.
        uploadFrame.origin.y = margin + (downloading ? m_downloadView->frame().size.height : 0);
        m_uploadView->setFrame(uploadFrame);
        m_downloadView->setAlpha(downloading ? 1 : 0);
        m_uploadView->setAlpha(uploading ? 1 : 0);
    });
    if (downloading)
        m_downloadIndicator->startAnimating();
    else
        m_downloadIndicator->stopAnimating();
    // When idle the text is left unchanged, so the old wording stays while the part fades out.
    if (uploading)
        m_uploadField->setText(uploadText(status));
    // Observers are told on every status update, even when the height did not change.
    tellDelegates();
    updateProgress(status);
}

std::string vlTransferViewController::uploadText(const vlTransferDisplay::Status& status) {
    // A single photo gets its own wording. Otherwise the shown number is one more than those done:
    // 1 done of 3 gives photo two of three.
    if (status.uploadCount == 1)
        return "Uploading one photo...";
    return "Uploading photo " + vlReadableStringForInt(int(status.uploadsCompleted + 1)) + " of " +
           vlReadableStringForInt(int(status.uploadCount)) + "...";
}

void vlTransferViewController::updateProgress(const vlTransferDisplay::Status& status) {
    // With nothing uploadable, 0 / 0 is NaN and the bar keeps its last value. 512 of 2048 bytes
    // gives 0.25.
    double progress = double(status.bytesUploaded) / double(status.bytesUploadable);
    if (!std::isnan(progress))
        m_uploadProgress->setProgress(progress);
}

void vlTransferViewController::addDelegate(const std::weak_ptr<vlTransferViewControllerDelegate>& delegate) {
    // Duplicates are not checked, so an observer added twice is told twice.
    m_delegates.push_back(delegate);
}

void vlTransferViewController::removeDelegate(const vlTransferViewControllerDelegate* delegate) {
    // Also drops every entry whose observer is gone, so each removal prunes the list.
    std::erase_if(m_delegates, [delegate](const auto& weak) {
        auto observer = weak.lock();
        return !observer || observer.get() == delegate;
    });
}

void vlTransferViewController::tellDelegates() {
    // An observer may add or remove observers while it is told.
    const auto observers = m_delegates;
    // Expired entries are skipped here but stay in the list until the next removeDelegate.
    for (const auto& weak : observers)
        if (auto observer = weak.lock())
            observer->transferViewUpdated(*this);
}
