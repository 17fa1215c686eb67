#include "marketing/NetworkActivityIndicator.h"

#include "shell/QZNetworkActivityIndicator.h"

void NetworkActivityIndicator::init() {
    QZNetworkActivityIndicator::init();
}
