#pragma once

// ProductsRequest: asks the store which of a set of product ids it offers. The answer (the valid
// products and the ids it does not know) or the failure reaches the delegate on the main run
// loop, never inline, followed by requestDidFinish after an answer. The store keeps the request
// alive until it answered; cancel() drops the answer. The delegate is not retained. Main thread
// only.
//
//   auto request = ProductsRequest::create({"com.example.small"});
//   request->setDelegate(weak_from_this());
//   request->start();

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/store/StoreProduct.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

class ProductsRequest;

struct ProductsResponse {
    std::vector<std::shared_ptr<StoreProduct>> products;
    std::vector<std::string> invalidProductIdentifiers;
};

class ProductsRequestDelegate {
public:
    virtual ~ProductsRequestDelegate() = default;
    virtual void productsRequestDidReceiveResponse(ProductsRequest& request, const ProductsResponse& response) = 0;
    virtual void requestDidFailWithError(ProductsRequest& request, const Error& error) {
        (void)request, (void)error;
    }
    virtual void requestDidFinish(ProductsRequest& request) { (void)request; }
};

class ProductsRequest final : public Object {
public:
    explicit ProductsRequest(std::set<std::string> productIdentifiers)
        : productIdentifiers_(std::move(productIdentifiers)) {}
    static std::shared_ptr<ProductsRequest> create(std::set<std::string> productIdentifiers) {
        return std::make_shared<ProductsRequest>(std::move(productIdentifiers));
    }

    const std::set<std::string>& productIdentifiers() const { return productIdentifiers_; }
    std::shared_ptr<ProductsRequestDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ProductsRequestDelegate> delegate) { delegate_ = std::move(delegate); }

    // Hands the request to the installed store (StoreService::current()).
    void start();
    // The delegate hears nothing more of this request.
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    std::string className() const override { return "SKProductsRequest"; }

private:
    std::set<std::string> productIdentifiers_;
    std::weak_ptr<ProductsRequestDelegate> delegate_;
    bool cancelled_ = false;
};

} // namespace platform
