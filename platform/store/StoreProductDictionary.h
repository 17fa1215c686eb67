#pragma once

// StoreProductDictionary: products by id, carried where an object is expected (the object of the
// notification that announces the answer of a products request).

#include "platform/core/Object.h"
#include "platform/store/StoreProduct.h"

#include <map>
#include <memory>
#include <string>

namespace platform {

class StoreProductDictionary final : public Object {
public:
    using Products = std::map<std::string, std::shared_ptr<StoreProduct>>;

    explicit StoreProductDictionary(Products products) : products_(std::move(products)) {}

    const Products& products() const { return products_; }

    std::string className() const override { return "NSDictionary"; }

private:
    Products products_;
};

} // namespace platform
