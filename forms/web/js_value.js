// The JavaScript values the program holds (js_value.h), by handle; freed
// handles are given out again.
var quillopHeld = [];
var quillopFreeHandles = [];
var quillopText = "";
function quillopHold(value) {
  var handle = quillopFreeHandles.length ? quillopFreeHandles.pop() : quillopHeld.length;
  quillopHeld[handle] = value;
  return handle;
}
function quillopRelease(handle) {
  quillopHeld[handle] = undefined;
  quillopFreeHandles.push(handle);
}
function quillopArguments(count, handles) {
  var values = [];
  for (var i = 0; i < count; ++i) values.push(quillopHeld[HEAP32[(handles >> 2) + i]]);
  return values;
}
