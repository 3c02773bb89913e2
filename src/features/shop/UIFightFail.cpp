#include "features/shop/UIFightFail.h"

UIFightFail* UIFightFail::Instance() { return instance<UIFightFail>("UIFightFail"); }
