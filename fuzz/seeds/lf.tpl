unix
lines
<% x := 1; %>
