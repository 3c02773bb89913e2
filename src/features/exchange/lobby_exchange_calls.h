// The prize-exchange centre the lobby opens. Until that subsystem is built,
// each call is recorded (features/feature_calls.h) and nothing is shown.
//
// Thread safety: main thread only.
#pragma once

class UIExchange {
public:
    static UIExchange* ShowExchange();
    static UIExchange* Instance();
    void SwitchItem(int page, int sub);
};

// The redemption popup of one prop and the delivery-address popup; recorded
// until the exchange subsystem is built.
class UIPropExchange {
public:
    // Opens the redemption of the prop and asks for its data.
    static void ShowPropExchangeById(int prop);
};

class UIChangeAddress {
public:
    static void ShowChangeAddress();
};
