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

// The delivery-address popup.
class UIChangeAddress {
public:
    static void ShowChangeAddress();
};

// The redemption popup of one prop.
class UIPropExchange {
public:
    static void ShowPropExchangeById(int prop);
};
