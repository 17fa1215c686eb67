/*
 * Holds an offer screen's data and closes it, dismissing before the delegate hears of it.
 */
#include "store/AppCircleOfferView.h"

#include "store/PurchaseWithOffers.h"

std::shared_ptr<AppCircleOfferView> AppCircleOfferView::create(std::shared_ptr<platform::Object> offer, bool tablet) {
    auto view = std::make_shared<AppCircleOfferView>();
    view->offer_ = std::move(offer);
    view->layout_ = layoutName(tablet);
    return view;
}

void AppCircleOfferView::close() {
    // The delegate may drop its reference during the callback; this one keeps the view alive until
    // close returns.
    auto keepAlive = shared_from_this();
    if (presentingViewController())
        dismissViewControllerAnimated(true);
    if (auto delegate = delegate_.lock())
        delegate->closeAppCircleView();
}
