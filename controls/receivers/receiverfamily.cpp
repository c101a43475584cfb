/*
 * Holds one constant description per receiver, built on the first call and kept until the program
 * ends, so SerialReceiver can hold a plain reference and run the same code for every family.
 */
#include "controls/receivers/receiverfamily.h"

using namespace Qt::StringLiterals;

const ReceiverFamily& ReceiverFamily::Hfa() {
  static const ReceiverFamily f{u"{FDF85044-430D-11D1-AE4B-444553540000}"_s, "HFA7", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  return f;
}
const ReceiverFamily& ReceiverFamily::Oc123() {
  static const ReceiverFamily f{u"{562DB8B3-0F5B-11D2-9616-F14C6590AF34}"_s, "OC12", 1, 2, 3, 4, 5, 6, 7, 8, 10, 9};
  return f;
}
const ReceiverFamily& ReceiverFamily::Oc500() {
  static const ReceiverFamily f{u"{01AFD0F3-1436-11D3-BE68-8EF4CB000000}"_s, "OC50", 4, 1, 5, 2, 7, 8, 6, 3, 10, 9};
  return f;
}
