#pragma once

#include "kit/interface/ActivityIndicator.h"
#include "kit/interface/Label.h"
#include "kit/interface/ProgressBar.h"
#include "kit/interface/View.h"
#include "net/vlTransferDisplay.h"
#include "ui/vlTransferViewControllerDelegate.h"

#include <memory>
#include <vector>

/// The small panel at the bottom of the edit screen's right half that shows what is being transferred:
/// a spinning indicator while requests run, and which photo of the batch is being uploaded with the
/// bytes sent so far. It grows upward from the bottom edge and closes when nothing is queued.
class vlTransferViewController {
public:
    static constexpr double panelWidth = 239;
    static constexpr double screenHeight = 320;
    /// The panel's height around its parts: 10 points above them, 10 below.
    static constexpr double margin = 10;
    static constexpr double partHeight = 30;
    static constexpr double animationDuration = 0.2;

    /// The one panel; it listens to both queues from its first request on.
    static vlTransferViewController& controller();

    vlTransferViewController(const vlTransferViewController&) = delete;
    vlTransferViewController& operator=(const vlTransferViewController&) = delete;

    const std::shared_ptr<kit::View>& view() const { return m_view; }
    const std::shared_ptr<kit::View>& downloadView() const { return m_downloadView; }
    const std::shared_ptr<kit::View>& uploadView() const { return m_uploadView; }
    const std::shared_ptr<kit::Label>& downloadField() const { return m_downloadField; }
    const std::shared_ptr<kit::Label>& uploadField() const { return m_uploadField; }
    const std::shared_ptr<kit::ProgressBar>& uploadProgress() const { return m_uploadProgress; }
    const std::shared_ptr<kit::ActivityIndicator>& downloadIndicator() const { return m_downloadIndicator; }

    /// Sizes and fills the panel for the queues as they stand, then tells the observers.
    void update();
    void update(const vlTransferDisplay::Status& status);
    /// The progress bar shows the batch's bytes sent; with nothing to send yet it keeps its value.
    void updateProgress(const vlTransferDisplay::Status& status);

    /// Not retained; an observer that is gone is skipped.
    void addDelegate(const std::weak_ptr<vlTransferViewControllerDelegate>& delegate);
    void removeDelegate(const vlTransferViewControllerDelegate* delegate);

    /// "Uploading one photo..." or "Uploading photo two of three...".
    static std::string uploadText(const vlTransferDisplay::Status& status);

private:
    vlTransferViewController();
    void buildViews();
    void tellDelegates();

    std::shared_ptr<kit::View> m_view;
    std::shared_ptr<kit::View> m_downloadView;
    std::shared_ptr<kit::View> m_uploadView;
    std::shared_ptr<kit::Label> m_downloadField;
    std::shared_ptr<kit::Label> m_uploadField;
    std::shared_ptr<kit::ProgressBar> m_uploadProgress;
    std::shared_ptr<kit::ActivityIndicator> m_downloadIndicator;
    std::vector<std::weak_ptr<vlTransferViewControllerDelegate>> m_delegates;
};
