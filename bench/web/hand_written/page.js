// The two searches, appending after the memo's last line.
function append(memo, line) {
  const end = memo.value.length;
  memo.setRangeText(line + "\n", end, end, "end");
}
document.getElementById("Button1").addEventListener("click", () => {
  const memo = document.getElementById("Memo1");
  for (let f = 10; f <= 99; ++f) {
    const c = Math.round((f - 32) * 5 / 9), r = Math.trunc(f / 10) + (f % 10) * 10;
    if (c > 10 && c < 99 && c === r)
      append(memo, `F:${String(f).padStart(2)}  C:${String(c).padStart(2)}`);
  }
});
document.getElementById("Button2").addEventListener("click", () => {
  const memo = document.getElementById("Memo2");
  for (let a = 13; a < 1000; a += 13)
    for (let b = 41; a + b <= 1000; b += 41)
      if (a + b === 1000) append(memo, `${a}+${b}=1000 (13*${a / 13} + 41*${b / 41} = 1000)`);
});
document.getElementById("Button1").focus();
