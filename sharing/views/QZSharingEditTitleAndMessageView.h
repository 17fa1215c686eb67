#pragma once

// QZSharingEditTitleAndMessageView: the share screen's editor of a video's title and description
// ("Upload to Facebook", "Upload to YouTube", "Upload to Renren"). OK is enabled only while the
// title has more than white space. For YouTube the title takes at most 100 and the description
// 5000 UTF-8 bytes, and neither takes "<" or ">"; an edit that would pass a limit is refused whole
// (never cut), and so is one whose range would split a surrogate pair. Other flows are
// unlimited. On a phone 480 with a keyboard taller than 220 points both captions vanish and the
// title moves 22 points further down. The flow is retained. Main thread only.

#include "sharing/views/QZSharingEditMessageView.h"

#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"

#include <cstddef>
#include <memory>
#include <string>

class QZTextField;

class QZSharingEditTitleAndMessageView : public QZSharingEditMessageView,
                                         public platform::TextFieldDelegate,
                                         public platform::TextViewDelegate {
public:
    static std::shared_ptr<QZSharingEditTitleAndMessageView> create() { return std::make_shared<QZSharingEditTitleAndMessageView>(); }
    std::string className() const override { return "QZSharingEditTitleAndMessageView"; }

    void loadViewWithFrame(const platform::Rect& frame) override;
    // Keeps the flow, fills the base, then the title from the flow's video title.
    void updateView(const Flow& flow) override;
    // "Description:" and the upload texts for a video flow "FB", "YT" or "RR"; else the base's.
    std::string findMessageLabelStringForFlow(const QZSharingFlow& flow) const override;
    std::string findOkStringForFlow(const QZSharingFlow& flow) const override;
    void fillFlowWithData(const Flow& flow) override;
    void hideKeyboard() override;
    // The base enables OK for the new appearance; a blank title keeps it disabled still.
    void viewWillAppear() override;

    // Return in the title moves to the description.
    std::optional<bool> textFieldShouldReturn(platform::TextField& field) override;
    std::optional<bool> shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range,
                                                      const std::string& replacement) override;
    std::optional<bool> shouldChangeTextInRange(platform::TextView& view, platform::TextRange range,
                                                const std::string& text) override;
    void textFieldDidChangeEditing(platform::TextField& field);

    // The limits' hooks.
    virtual bool shouldBlockTitleReplacementText(const std::string& text, const QZSharingFlow& flow) const;
    virtual std::size_t calculateTitleLength(const std::string& text, const QZSharingFlow& flow) const;
    // 0: no limit.
    virtual std::size_t getMaxTitleLengthForFlow(const QZSharingFlow& flow) const;
    virtual bool shouldBlockMessageReplacementText(const std::string& text, const QZSharingFlow& flow) const;
    virtual std::size_t calculateMessageLength(const std::string& text, const QZSharingFlow& flow) const;
    virtual std::size_t getMaxMessageLengthForFlow(const QZSharingFlow& flow) const;
    bool shouldBlockOkButtonForTitleText(const std::string& text) const;

    void moveViewForKeyboardBy(double height) override;
    void restoreViewPositionForKeyboard() override;

    const std::shared_ptr<QZSharingFlow>& flow() const { return flow_; }
    const std::shared_ptr<QZSharingLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ImageView>& titleBackgroundView() const { return titleBackgroundView_; }
    const std::shared_ptr<QZTextField>& titleField() const { return titleField_; }
    const platform::Rect& originalTitleLabelFrame() const { return originalTitleLabelFrame_; }
    const platform::Rect& originalTitleFieldFrame() const { return originalTitleFieldFrame_; }
    const platform::Rect& movedTitleLabelFrame() const { return movedTitleLabelFrame_; }
    const platform::Rect& movedTitleFieldFrame() const { return movedTitleFieldFrame_; }
    const platform::Rect& originalMovedMessageLabelFrame() const { return originalMovedMessageLabelFrame_; }

    // Whether the UTF-16 range starts and ends on whole characters of the text.
    static bool isWholeCharacterRange(const std::string& text, platform::TextRange range);

private:
    // The limits of one box for an edit of `current` (a UTF-16 range replaced by `replacement`).
    bool acceptsEdit(const std::string& current, platform::TextRange range, const std::string& replacement,
                     bool title) const;

    std::shared_ptr<QZSharingFlow> flow_;
    std::shared_ptr<QZSharingLabel> titleLabel_;
    std::shared_ptr<platform::ImageView> titleBackgroundView_;
    std::shared_ptr<QZTextField> titleField_;
    platform::Rect originalTitleLabelFrame_;
    platform::Rect originalTitleFieldFrame_;
    platform::Rect movedTitleLabelFrame_;
    platform::Rect movedTitleFieldFrame_;
    platform::Rect originalMovedMessageLabelFrame_;
};
