<CONST>
  Dishes: array[0..3] of string = ('Soup', 'Pie', 'Salad', 'Cake');
  Prices: array[0..3] of Integer = (4, 7, 5, 3);
</CONST>
<EVENT NAME="OnOrder"/>
<VAR>d: Integer</VAR>
<METHOD NAME="Price" PARAMS="Amount: Integer" RETURN="string"><VAR>s: string</VAR><% Str(Amount, s); result := '&euro;' + s; %></METHOD>
<html>
<head>
<style>
  li.cheap { color: green; }
</style>
<script>
  var picked = 0;
  function order(n) { picked = n; }
</script>
</head>
<body>
<ul id="menu"><%
for d := Low(Dishes) to High(Dishes) do
  if Prices[d] < 5 then begin %><li class="cheap" onclick="order(<% Outputstream.write(Chr(Ord('0') + d)); %>)"><% Outputstream.write(Dishes[d]); %></li><% end
  else begin %><li><% Outputstream.write(Dishes[d] + ' ' + Price(Prices[d])); %></li><% end; %>
</ul>
<% if Assigned(fOnOrder) then fOnOrder; %>
<p>Ask for today's special!</p>
</body>
</html>
