<COMPONENT CLASS="TShop" USES="SysUtils,Shop" PROPERTIES="Title:string;Count:integer">
<EVENT NAME="OnSale" PARAMETERS="Price:double" RETURN="boolean"/>
<WEBCOMPONENT NAME="Cart" CLASS="TCart" FILE="cart.tpl"/>
<VAR>i:integer;s:string</VAR>
<h1>Shop</h1>
<% for i := 1 to Count do begin %>
<p>Item <% WriteItem(i); %> don't</p>
<% WEB <WEBCOMPONENT NAME="Cart" CLASS="TCart" FILE="cart.tpl"/> end; %>
</COMPONENT>
