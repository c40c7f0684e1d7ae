#include "messages.h"

namespace hw::proto {

const char* OpName(Op op) {
    switch (op) {
#define HW_OP_NAME(name) \
    case Op::name:       \
        return #name;
        HW_REQUESTS(HW_OP_NAME)
#undef HW_OP_NAME
        case Op::Count:
            break;
    }
    return "?";
}

}  // namespace hw::proto
