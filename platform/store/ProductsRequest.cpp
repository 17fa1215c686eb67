/*
 * Hands the request itself to the installed store; a shared_ptr must already own it.
 */
#include "platform/store/ProductsRequest.h"

#include "platform/store/StoreService.h"

namespace platform {

void ProductsRequest::start() {
    StoreService::current()->startProductsRequest(std::static_pointer_cast<ProductsRequest>(shared_from_this()));
}

} // namespace platform
