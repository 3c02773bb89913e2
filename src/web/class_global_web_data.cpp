#include "web/class_global_web_data.h"

void class_global_web_data::request_exchange_data() {
    ++exchange_requests_;
}

class_global_web_data* get_share_global_web_data() {
    static class_global_web_data* data = new class_global_web_data();
    return data;
}
