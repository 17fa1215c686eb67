#pragma once

// QZRateThisAppStarsView: the rate dialog's row of stars, sad at the left, happy at the right and
// neutral in the middle. A touch that begins, moves or ends on a star selects it and every star
// to its left and tells the delegate (not retained) the star's index; a cancelled touch changes
// nothing. Main thread only.

#include "platform/ui/View.h"

#include <memory>
#include <vector>

class QZRateThisAppStarView;

class QZRateThisAppStarsViewDelegate {
public:
    virtual ~QZRateThisAppStarsViewDelegate() = default;
    virtual void starsSelectionChanged(int index) = 0;
};

class QZRateThisAppStarsView : public platform::View {
public:
    static std::shared_ptr<QZRateThisAppStarsView> initWithStars(int count);

    const std::vector<std::shared_ptr<QZRateThisAppStarView>>& stars() const { return stars_; }
    void setDelegate(std::weak_ptr<QZRateThisAppStarsViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void starPressed(const std::shared_ptr<QZRateThisAppStarView>& star);

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

    std::string className() const override { return "QZRateThisAppStarsView"; }

private:
    void hadleTouches(const platform::TouchSet& touches);

    std::vector<std::shared_ptr<QZRateThisAppStarView>> stars_;
    std::weak_ptr<QZRateThisAppStarsViewDelegate> delegate_;
};
