<CONST>
  NL = #10;
</CONST>
<COMPONENT CLASS="TShop" USES="SysUtils" PROPERTIES="Title:string;Shelves:Integer;Search:string">
<VAR>i: Integer</VAR>
<METHOD NAME="OnCreate"><%
  Title := 'Corner Shop';
  Shelves := 3;
  Basket.Items := 2;
  Wishlist.Caption := 'Wishlist';
%></METHOD>
<h1><% Outputstream.write(Title); %></h1><% Outputstream.write(NL); %>
<p>Come in, we're open!</p><% Outputstream.write(NL); %>
<form action="search"><input name="q" value="<% Outputstream.write(HTMLEncode(Search)); %>"></form><% Outputstream.write(NL); %>
<WEBCOMPONENT NAME="Basket" CLASS="TCart" FILE="cart"/><% Outputstream.write(NL); %>
<ul><% Outputstream.write(NL);
  for i := 1 to Shelves do begin %>
  <li>Shelf <% Outputstream.write(IntToStr(i)); %> of <% Outputstream.write(IntToStr(Shelves)); %></li><% Outputstream.write(NL);
  end; %>
</ul><% Outputstream.write(NL);
  Wishlist.Items := Shelves - 3;
  <WEBCOMPONENT NAME="Wishlist" CLASS="TCart" FILE="cart"/>
  Outputstream.write(NL); %>
</COMPONENT>
<html><body><% Outputstream.write(NL); %>
<WEBCOMPONENT NAME="Shop" CLASS="TShop"/>
<p>Bye, and thanks for dropping by!</p><% Outputstream.write(NL); %>
</body></html>
