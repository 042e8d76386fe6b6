// libusb-1.0's hot-plug interface over the simulated world: the world's
// monitors, external sensors and lights are the attached USB devices. An
// enumerating registration reports each as an arrival on the registering
// thread; a device the world adds or removes later is queued by the world's
// change listener and reported by the next event handling call, on its
// caller's thread, as libusb does.
#include <libusb.h>

#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "twsim/twsim_devices.h"

#define TW_USB_EXPORT __attribute__((visibility("default")))

struct libusb_device {
  uint16_t vendor = 0, product = 0;
};

struct libusb_context {
  struct Callback {
    int events = 0;
    libusb_hotplug_callback_fn fn = nullptr;
    void* user = nullptr;
  };
  struct Change {
    libusb_hotplug_event event;
    libusb_device device;
  };
  std::recursive_mutex mutex;
  std::map<libusb_hotplug_callback_handle, Callback> callbacks;
  std::deque<Change> pending;
  libusb_hotplug_callback_handle next = 1;
};

namespace {

void onWorldChange(TwsDeviceChange const* change, void* user) {
  if (!change || (change->action != TWS_CHANGE_ARRIVAL && change->action != TWS_CHANGE_REMOVAL)) return;
  auto* context = static_cast<libusb_context*>(user);
  std::lock_guard g(context->mutex);
  context->pending.push_back({change->action == TWS_CHANGE_ARRIVAL ? LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED
                                                                   : LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                              {change->vendorID, change->productID}});
}

// A callback answering non-zero is deregistered, as libusb does.
void deliver(libusb_context* context, libusb_hotplug_callback_handle handle, libusb_hotplug_event event,
             libusb_device& device) {
  libusb_context::Callback callback;
  {
    std::lock_guard g(context->mutex);
    auto it = context->callbacks.find(handle);
    if (it == context->callbacks.end() || !(it->second.events & event)) return;
    callback = it->second;
  }
  if (callback.fn(context, &device, event, callback.user) != 0) {
    std::lock_guard g(context->mutex);
    context->callbacks.erase(handle);
  }
}

}  // namespace

extern "C" {

TW_USB_EXPORT int LIBUSB_CALL libusb_has_capability(uint32_t capability) {
  return capability == LIBUSB_CAP_HAS_CAPABILITY || capability == LIBUSB_CAP_HAS_HOTPLUG;
}

TW_USB_EXPORT int LIBUSB_CALL libusb_init(libusb_context** context) {
  if (!context) return LIBUSB_ERROR_INVALID_PARAM;
  *context = new libusb_context;
  tws_add_change_listener(&onWorldChange, *context);
  return LIBUSB_SUCCESS;
}

TW_USB_EXPORT void LIBUSB_CALL libusb_exit(libusb_context* context) {
  if (!context) return;
  tws_remove_change_listener(context);
  delete context;
}

TW_USB_EXPORT int LIBUSB_CALL libusb_hotplug_register_callback(libusb_context* context, int events, int flags, int vendor,
                                                 int product, int deviceClass, libusb_hotplug_callback_fn fn,
                                                 void* user, libusb_hotplug_callback_handle* handle) {
  (void)vendor, (void)product, (void)deviceClass;  // every device of the world matches
  if (!context || !fn || !(events & (LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT)))
    return LIBUSB_ERROR_INVALID_PARAM;
  libusb_hotplug_callback_handle id;
  {
    std::lock_guard g(context->mutex);
    id = context->next++;
    context->callbacks[id] = {events, fn, user};
  }
  if (handle) *handle = id;
  if ((flags & LIBUSB_HOTPLUG_ENUMERATE) && (events & LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED)) {
    std::vector<TwsUsbDevice> devices(tws_usb_devices(nullptr, 0));
    devices.resize(tws_usb_devices(devices.data(), uint32_t(devices.size())));
    for (auto const& d : devices) {
      libusb_device device{d.vendorID, d.productID};
      deliver(context, id, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, device);
    }
  }
  return LIBUSB_SUCCESS;
}

TW_USB_EXPORT void LIBUSB_CALL libusb_hotplug_deregister_callback(libusb_context* context, libusb_hotplug_callback_handle handle) {
  if (!context) return;
  std::lock_guard g(context->mutex);
  context->callbacks.erase(handle);
}

TW_USB_EXPORT int LIBUSB_CALL libusb_handle_events_timeout_completed(libusb_context* context, struct timeval* timeout,
                                                       int* completed) {
  (void)timeout;  // nothing to wait for: changes are queued already
  if (!context) return LIBUSB_ERROR_INVALID_PARAM;
  while (!(completed && *completed)) {
    libusb_context::Change change;
    std::vector<libusb_hotplug_callback_handle> handles;
    {
      std::lock_guard g(context->mutex);
      if (context->pending.empty()) break;
      change = context->pending.front();
      context->pending.pop_front();
      for (auto const& [id, callback] : context->callbacks) handles.push_back(id);
    }
    for (auto id : handles) deliver(context, id, change.event, change.device);
  }
  return LIBUSB_SUCCESS;
}

#ifndef TW_LIBUSB_NO_DESCRIPTOR
TW_USB_EXPORT int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* device, struct libusb_device_descriptor* descriptor) {
  if (!device || !descriptor) return LIBUSB_ERROR_INVALID_PARAM;
  *descriptor = {};
  descriptor->bLength = LIBUSB_DT_DEVICE_SIZE;
  descriptor->bDescriptorType = LIBUSB_DT_DEVICE;
  descriptor->bcdUSB = 0x0200;
  descriptor->idVendor = device->vendor;
  descriptor->idProduct = device->product;
  descriptor->bNumConfigurations = 1;
  return LIBUSB_SUCCESS;
}
#endif

}  // extern "C"
