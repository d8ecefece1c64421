// The worker of a spread load on one domain controller: started by the load, never by hand.

#include "program/spread/spread_worker.h"

int main() {
    constexpr int kParentSocket = 3;
    return orvenda::ServeSpreadLoad(kParentSocket);
}
