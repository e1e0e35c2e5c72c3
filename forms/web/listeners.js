// A DOM listener that hands its event to the back end's slot.
Module["quillopListener"] = function (slot) {
  return function (event) { _quillopDispatch(slot, quillopHold(event)); };
};
// Scrolls a memo to its end once the current task is done: one layout for
// however many lines a press appended.
Module["quillopShowEnd"] = function (memo) {
  if (memo.quillopEndPending) return;
  memo.quillopEndPending = true;
  queueMicrotask(function () {
    memo.quillopEndPending = false;
    memo.scrollTop = memo.scrollHeight;
  });
};
