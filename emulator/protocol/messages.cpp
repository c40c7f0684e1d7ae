#include "messages.h"

namespace hw::proto {

// Every request, reply and event lists all its members for the wire. Records
// inside them (WindowInfo, NotificationRecord ...) are checked where they are
// encoded and decoded.
#define HW_CHECK_REQUEST(name)                                               \
    static_assert(wire::ListsEveryMember<name>(),                            \
                  #name " has a member that its HW_FIELDS list leaves out"); \
    static_assert(wire::ListsEveryMember<name::Reply>(),                     \
                  #name "::Reply has a member that its HW_FIELDS list leaves out");
HW_REQUESTS(HW_CHECK_REQUEST)
#undef HW_CHECK_REQUEST

#define HW_CHECK_EVENT(name)                      \
    static_assert(wire::ListsEveryMember<name>(), \
                  #name " has a member that its HW_FIELDS list leaves out");
HW_EVENTS(HW_CHECK_EVENT)
#undef HW_CHECK_EVENT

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
