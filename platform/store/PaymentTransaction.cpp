/*
 * Writes a transaction as one line of text; the state's number indexes kStates, which must follow
 * the enum's order.
 */
#include "platform/store/PaymentTransaction.h"

namespace platform {

std::string PaymentTransaction::description() const {
    static constexpr const char* kStates[] = {"purchasing", "purchased", "failed", "restored"};
    return "<SKPaymentTransaction " + fields_.transactionIdentifier + " " + fields_.payment.productIdentifier + " " +
           kStates[static_cast<int>(fields_.state)] + ">";
}

} // namespace platform
