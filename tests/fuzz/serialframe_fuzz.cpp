// Bytes from a perimeter's serial line into the receiver: frames are found,
// checked and answered, good records join a series and are painted by every
// chart. The first byte chooses how the rest arrives: as raw line bytes, or as
// the payload of a well-formed frame (so the checksum does not hide the record
// from the charts), cut into two reads at a place the input gives.
#include "controls/receivers/receiverfamily.h"
#include "controls/receivers/serialreceiver.h"
#include "controls/wire/wireframe.h"
#include "exam/ctorvadatacontroller.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QByteArray>

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  SerialReceiver receiver(ReceiverFamily::Hfa());
  CTorvaDataController series;
  receiver.SetEventSink([&series](int dispid, std::vector<DispVariant>& args) {
    if (dispid != ReceiverFamily::kRecordReady || args.size() != 2) return;
    const auto* cells = std::get<std::intptr_t*>(args[1]);
    auto* record = reinterpret_cast<ExaminationRecord*>(cells[1]);
    series.Add(*record, -1);
    record->TransferFlag = 0;
  });

  const std::uint8_t mode = data[0];
  const std::size_t cut = data[1] | std::size_t(data[2]) << 8;
  const QByteArray rest(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));
  QByteArray line;
  if (mode & 1) {
    static const QByteArray tags[] = {"HFA7", "OC12", "OC50", "HFA7"};
    QByteArray payload = rest.left(ExaminationRecord::kSize);
    payload.append(ExaminationRecord::kSize - payload.size(), '\0');
    line = WireFrame::Encode(tags[(mode >> 1) & 3], payload);
    if (mode & 8) line += rest.mid(ExaminationRecord::kSize);  // what follows the frame
  } else {
    line = rest;
  }
  const qsizetype at = static_cast<qsizetype>(cut % (static_cast<std::size_t>(line.size()) + 1));
  receiver.Receive(line.left(at));
  receiver.Receive(line.mid(at));
  fuzz::PaintCharts(series);
  fuzz::TakeMessageCount();
  return 0;
}
