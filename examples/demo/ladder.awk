# Draws the registrar's trace as a ladder. The first file holds headings, each after the number of trace lines that
# precede it; the second is the trace. The variables alice, registrar and bob are the three ports.

function repeat(text, count,    result) {
  while (count-- > 0) result = result text
  return result
}

function arrow(label, rightward,    shaft) {
  shaft = "-- " label " " repeat("-", WIDTH - length(label) - 5)
  return rightward ? shaft ">" : "<" shaft
}

function draw() {
  if (label == "") return
  if (from == alice || to == alice) print "  |" arrow(label, from == alice) "|" GAP "|"
  else print "  |" GAP "|" arrow(label, to == bob) "|"
  label = ""
}

BEGIN {
  WIDTH = 36
  GAP = repeat(" ", WIDTH)
  shown = 0
  printf "%-35s%-40s%s\n", "alice", "registrar", "bob"
}

NR == FNR {
  after[++headings] = $1
  heading[headings] = substr($0, length($1) + 2)
  next
}

{ sub(/\r$/, "") }

match($0, /TRACE [0-9]+ [0-9]+ /) {
  draw()
  while (shown < headings && after[shown + 1] < FNR) print "\n" heading[++shown]
  $0 = substr($0, RSTART)
  from = $2
  to = $3
  label = $4 == "SIP/2.0" ? substr($0, RLENGTH + length("SIP/2.0 ") + 1) : $4
  sub(/ --.*/, "", label)
}

/^(Proxy-)?Authorization:/ { label = label " + digest" }
/^Expires: 0$/ { label = label " (expires 0)" }
/^m=audio/ { label = label " + SDP" }
/^a=(sendonly|recvonly|inactive)$/ { label = label " " substr($0, 3) }

END { draw() }
