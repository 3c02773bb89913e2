#include "features/user/UIChangeName.h"

UIChangeName* UIChangeName::Instance() { return instance<UIChangeName>("UIChangeName"); }
