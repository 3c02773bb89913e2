#include "features/activity/UIOracleNew.h"

UIOracleNew* UIOracleNew::Instance() { return instance<UIOracleNew>("UIOracleNew"); }

void UIOracleNew::ShowOracleNew() {
    show<UIOracleNew>("UIOracleNew", call_text("ShowOracleNew"));
}
